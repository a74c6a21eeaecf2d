#pragma once

// The toolkit is a shared library; only what carries this mark is visible to its users.
#define TOOLKIT_API __attribute__ ((visibility ("default")))
