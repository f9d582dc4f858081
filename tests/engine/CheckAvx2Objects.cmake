# Fails when a file built for AVX2 alone defines a function other than its AVX2 forms: such a
# function (an inline one out of line, a shared template instance) may be the copy the linker
# keeps for the baseline code too, which then crashes on a processor without AVX2.
#   objects   the engine's object files (a list); those named *Avx2* are checked
#   nm        the nm program
foreach(object IN LISTS objects)
    if(NOT object MATCHES "Avx2")
        continue()
    endif()
    execute_process(COMMAND "${nm}" --defined-only -C "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${nm} could not read ${object}")
    endif()
    string(REPLACE "\n" ";" symbols "${symbols}")
    foreach(line IN LISTS symbols)
        # Functions: T (global), W (weak), i (indirect); data and local symbols cannot be shared.
        if(line MATCHES "^[0-9a-f]+ [TWi] (.*)$" AND NOT CMAKE_MATCH_1 MATCHES "xsimd::avx2")
            message(SEND_ERROR "${object} defines ${CMAKE_MATCH_1}, which the baseline code may share")
        endif()
    endforeach()
endforeach()
