#pragma once

// The single-producer, single-consumer queue orders its slots with standalone fences, which
// ThreadSanitizer does not model. The queue announces each fence to the sanitizer when the
// compiler reports the sanitizer through __has_feature, which GCC 12 lacks; GCC reports it as
// __SANITIZE_THREAD__, so the same announcements are made here before the queue is included.
#if defined(__SANITIZE_THREAD__) && ! defined(AE_TSAN_ANNOTATE_RELEASE)
namespace moodycamel
{
inline int ae_tsan_global;
}
extern "C" void AnnotateHappensBefore (const char*, int, void*);
extern "C" void AnnotateHappensAfter (const char*, int, void*);
 #define AE_TSAN_ANNOTATE_RELEASE() AnnotateHappensBefore (__FILE__, __LINE__, (void*) (&::moodycamel::ae_tsan_global))
 #define AE_TSAN_ANNOTATE_ACQUIRE() AnnotateHappensAfter (__FILE__, __LINE__, (void*) (&::moodycamel::ae_tsan_global))
#endif

#include <readerwriterqueue/readerwriterqueue.h>
