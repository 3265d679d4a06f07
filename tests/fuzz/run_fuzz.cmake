# Runs one fuzz target, for CTest: a fresh copy of its seeds as the corpus, a bounded
# time (10 s, or LYRAFEN_FUZZ_SECONDS), crash inputs kept under WORK/artifacts/.
# Arguments: -DFUZZER=<program> -DSEEDS=<seed folder> -DWORK=<scratch folder>.
set(seconds 10)
if(DEFINED ENV{LYRAFEN_FUZZ_SECONDS})
  set(seconds $ENV{LYRAFEN_FUZZ_SECONDS})
endif()
file(REMOVE_RECURSE ${WORK}/corpus)
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
if(EXISTS ${SEEDS})
  file(GLOB seeds ${SEEDS}/*)
  if(seeds)
    file(COPY ${seeds} DESTINATION ${WORK}/corpus)
  endif()
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${seconds} -rss_limit_mb=2048 -timeout=5
          -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${result}); the input is in ${WORK}/artifacts")
endif()
