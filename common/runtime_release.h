// The C++ runtime linked into each DLL sets aside a reserve for exceptions thrown when memory
// runs out (libstdc++'s emergency pool: 18.5 KB in the 32-bit build, 73 KB in the 64-bit one)
// as the DLL loads, and never frees it: it expects to live as long as the process. A host
// that loads and unloads the DLL would lose it each time. One RuntimeRelease in each DLL
// gives it back as the DLL unloads; no exception can need it after that.
#pragma once

namespace __gnu_cxx {
void __freeres();  // libstdc++'s own release of the reserve, declared in none of its headers
}

struct RuntimeRelease {
  ~RuntimeRelease() { __gnu_cxx::__freeres(); }
};
