# Collects the sources of a module folder: every .cpp below it, sub-folders included (such as
# ortak's platform/stand_ins), with the other platform's implementation files (name ending in
# _win32.cpp or _linux.cpp) left out.
function(lumbex_collect_sources out_var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER found EXCLUDE REGEX "_${LUMBEX_OTHER_SUFFIX}\\.cpp$")
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Applies the project's warning set to a target.
function(lumbex_warnings target)
  target_compile_options(${target} PRIVATE ${LUMBEX_WARNINGS})
endfunction()
