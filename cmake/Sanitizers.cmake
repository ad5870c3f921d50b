# One sanitizer set per build tree; every target, ours and the tests, gets the same flags.
if(CLV_SANITIZE STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CLV_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT CLV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "CLV_SANITIZE must be empty, asan or tsan, not '${CLV_SANITIZE}'")
endif()
if(CLV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "Fuzz targets need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# GCC's may-be-uninitialized analysis sees through the sanitizers' instrumentation badly and warns
# about values that are set (member function pointers, gtest temporaries); the plain build keeps
# the warning.
if(NOT CLV_SANITIZE STREQUAL "" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()
