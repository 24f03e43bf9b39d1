/*
 * Hands the arguments to RunCommandLine, whose result becomes the exit code.
 */
#include "app/common/CommandLine.h"

int main(int argc, char** argv) { return zintaro::app::RunCommandLine(argc, argv); }
