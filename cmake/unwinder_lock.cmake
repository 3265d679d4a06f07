# The 32-bit C++ runtime unwinds exceptions with tables that each DLL registers with the
# unwinder as it loads (libgcc's unwind-dw2-fde.o, linked into the DLL). The first
# registration creates the lock of the unwinder's list of tables, a semaphore that nothing
# ever closes: one handle lost each time the host unloads the DLL. A DLL given to
# lyrafen_close_unwinder_lock links a copy of that object that creates its semaphore through
# CreateUnwinderLock (common/runtime_release.h) instead of CreateSemaphoreW, which closes it as
# the DLL unloads. The copy defines everything the archive's member does, so the linker takes
# no second unwinder from the archive. The 64-bit runtime unwinds with the system's tables:
# nothing is registered there, and nothing is left behind.
function(lyrafen_close_unwinder_lock target)
  if(NOT LYRAFEN_BUILD STREQUAL win32)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_eh.a
                  OUTPUT_VARIABLE archive OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/unwinder)
  set(object ${folder}/unwind-dw2-fde-closable.o)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E chdir ${folder} ${CMAKE_AR} x ${archive} unwind-dw2-fde.o
    COMMAND ${CMAKE_OBJCOPY} --redefine-sym __imp__CreateSemaphoreW@16=_unwinderCreateSemaphore
            ${folder}/unwind-dw2-fde.o ${object}
    DEPENDS ${archive}
    COMMENT "The unwinder with a lock that is closed at unload"
    VERBATIM)
  target_sources(${target} PRIVATE ${object})
endfunction()
