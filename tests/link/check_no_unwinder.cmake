# cmake -DOBJDUMP=<triple>-objdump -DDLL=<file> -DMAP=<link map> -P check_no_unwinder.cmake
# Fails, naming what it found, when the DLL imports CreateSemaphoreW (the runtime's locks are
# made with it) or its link took in the unwinder, a personality routine, the code that throws
# or the emergency pool; the archive members that brought them, and what pulled each in, are
# listed so that the reference to remove can be found.
foreach(input OBJDUMP DLL MAP)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "check_no_unwinder: -D${input}= is missing")
  endif()
endforeach()
foreach(file ${DLL} ${MAP})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "check_no_unwinder: ${file} is not there; build first")
  endif()
endforeach()

set(found "")
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "check_no_unwinder: ${OBJDUMP} cannot read ${DLL}")
endif()
# An import line is "<hint-name address> <hint> <name>".
if(headers MATCHES "\n\t[0-9a-f]+\t +[0-9]+ +CreateSemaphoreW\n")
  list(APPEND found "imports CreateSemaphoreW")
endif()

# The map lists every symbol the link defined, demangled and without the 32-bit build's
# leading underscore.
file(STRINGS ${MAP} symbols REGEX
     "^ +0x[0-9a-f]+ +(_Unwind_RaiseException|__register_frame_info|__gxx_personality_[a-z0-9]+|__cxa_throw|__cxa_allocate_exception|__gnu_cxx::__freeres\\(\\))$")
foreach(line IN LISTS symbols)
  string(REGEX REPLACE "^ +0x[0-9a-f]+ +" "" symbol "${line}")
  list(APPEND found "defines ${symbol}")
endforeach()

# Its first part: each archive member taken, and on the next line the file and symbol that
# asked for it.
file(READ ${MAP} map)
string(FIND "${map}" "\nDiscarded input sections" end)
string(SUBSTRING "${map}" 0 ${end} members)
string(REGEX MATCHALL
       "[^\n]*(libgcc_eh\\.a\\([^)]+\\)|libstdc\\+\\+\\.a\\(eh_[a-z_]+\\.o\\))\n[^\n]*"
       taken "${members}")
foreach(pair IN LISTS taken)
  string(REGEX REPLACE "[^ \n]*/" "" pair "${pair}")  # file names without their folders
  string(REGEX REPLACE "\n +" ", for " pair "${pair}")
  list(APPEND found "links ${pair}")
endforeach()

if(found)
  list(JOIN found "\n  " report)
  message(FATAL_ERROR "${DLL} carries the C++ exception runtime:\n  ${report}")
endif()
message(STATUS "${DLL}: no unwinder, no exception runtime, no CreateSemaphoreW")
