/*
 * Hands the command line to the application and returns its exit status.
 */
#include "host/Application.h"

int main (int argc, char** argv)
{
    return mixwell::host::runApplication (argc, argv);
}
