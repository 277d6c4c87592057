# One INTERFACE target carries the language standard, warnings and sanitizer flags;
# every target of the project links it.
add_library(quillmark_config INTERFACE)
target_compile_features(quillmark_config INTERFACE cxx_std_20)
target_compile_options(quillmark_config INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>)
if(QUILLMARK_WERROR)
  target_compile_options(quillmark_config INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
endif()
if(NOT QUILLMARK_VECTOR)
  # The plain fallback of every search of src/platform/byte_scan.h.
  target_compile_definitions(quillmark_config INTERFACE QM_NO_VECTOR)
endif()
if(QUILLMARK_SANITIZE)
  target_compile_options(quillmark_config INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quillmark_config INTERFACE -fsanitize=address,undefined)
endif()
if(QUILLMARK_TSAN)
  target_compile_options(quillmark_config INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(quillmark_config INTERFACE -fsanitize=thread)
endif()
if(QUILLMARK_FUZZ)
  target_compile_options(quillmark_config INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quillmark_config INTERFACE -fsanitize=address,undefined)
endif()
if(MINGW)
  # The Windows executables carry their runtime, so that no DLL has to lie beside them.
  target_link_options(quillmark_config INTERFACE -static -static-libgcc -static-libstdc++)
endif()
