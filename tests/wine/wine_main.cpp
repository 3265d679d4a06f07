// main() of every Wine test program: first run again as <stage>\iTunes.exe, as the host
// would be, then run the tests there. A crash reports its code and address and fails.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "host_double.h"

static LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  fprintf(stderr, "crash: exception 0x%08lx at %p\n", info->ExceptionRecord->ExceptionCode,
          info->ExceptionRecord->ExceptionAddress);
  fflush(stderr);
  ExitProcess(3);
}

int main(int argc, char** argv) {
  int staged = hostdouble::RunStaged();
  if (staged >= 0) return staged;
  SetUnhandledExceptionFilter(ReportCrash);
  setvbuf(stdout, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
