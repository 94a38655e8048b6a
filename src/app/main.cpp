/*
 * Hands the command line to runOrvanel, whose result becomes the process exit code.
 */
#include "Startup.h"

int main(int argc, char *argv[])
{
    return runOrvanel(argc, argv);
}
