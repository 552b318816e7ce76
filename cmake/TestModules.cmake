# The module targets a set of files includes: "platform/dao/..." is vel_dao,
# "platform/workbook/..." vel_workbook, "platform/..." vel_platform,
# "core/widgets/..." vel_corewidgets, and "<folder>/..." vel_<folder> for the
# other folders under src/ that are modules (`known`: their names without
# the vel_ prefix). Used when the tests are configured and, to find an
# include added since, when a test is built (cmake/CheckTestModules.cmake).
function(velmora_included_modules out known)
  set(modules "")
  foreach(file ${ARGN})
    file(STRINGS "${file}" lines REGEX "^#include \"[a-z]+/")
    foreach(line ${lines})
      string(REGEX MATCH "^#include \"([a-z]+)/([a-z]+)?" _ "${line}")
      set(top "${CMAKE_MATCH_1}")
      set(sub "${CMAKE_MATCH_2}")
      if(top STREQUAL "platform" AND (sub STREQUAL "dao" OR sub STREQUAL "workbook"))
        set(top "${sub}")
      endif()
      if(top STREQUAL "core" AND sub STREQUAL "widgets")
        set(top "corewidgets")
      endif()
      if(top IN_LIST known)
        list(APPEND modules vel_${top})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  set(${out} ${modules} PARENT_SCOPE)
endfunction()
