# The whole build under a sanitizer, each in a build folder of its own (`make test-asan`,
# `make test-tsan`): "address" is AddressSanitizer with UndefinedBehaviorSanitizer, "thread"
# ThreadSanitizer. Undefined behaviour stops the program, so that the test fails.
set(BRANTLOW_SANITIZE "" CACHE STRING "Sanitizer of the whole build: address (with undefined) or thread")
if(BRANTLOW_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(BRANTLOW_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT BRANTLOW_SANITIZE STREQUAL "")
  message(FATAL_ERROR "BRANTLOW_SANITIZE is address, thread or empty, not '${BRANTLOW_SANITIZE}'")
endif()
