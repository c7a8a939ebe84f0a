# Compiles a file holding only `#include "HEADER"` with the include folders
# INCLUDES of one layer's sources. EXPECT is COMPILES, or FAILS when the header
# must not be found there; any other outcome fails the check, so a broken
# probe cannot pass for a layering error.
#   cmake -DCOMPILER=... -DINCLUDES=a;b -DHEADER=x/Y.h -DEXPECT=FAILS -DSCRATCH=dir -P CompileProbe.cmake
file(MAKE_DIRECTORY ${SCRATCH})
set(probe ${SCRATCH}/probe.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
set(flags)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCH "[^\n]*error[^\n]*" first_error "${out}")
string(REPLACE "." "\\." header_pattern "${HEADER}")
if(EXPECT STREQUAL "COMPILES")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" does not compile in this layer:\n${out}")
  endif()
elseif(EXPECT STREQUAL "FAILS")
  # GCC: "fatal error: x/Y.h: No such file or directory"; clang: "'x/Y.h' file not found".
  if(result EQUAL 0 OR NOT first_error MATCHES "${header_pattern}: No such file|'${header_pattern}' file not found")
    message(FATAL_ERROR "\"${HEADER}\" must not be found in this layer, but the compiler said:\n${out}")
  endif()
else()
  message(FATAL_ERROR "EXPECT is COMPILES or FAILS, not \"${EXPECT}\"")
endif()
