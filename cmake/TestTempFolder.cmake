# The tests' own temporary folder, run by CTest around every test:
#   cmake -DFOLDER=<path> -DMODE=prepare -P TestTempFolder.cmake   empties it before the first;
#   cmake -DFOLDER=<path> -DMODE=check -P TestTempFolder.cmake     fails, naming what is left,
#                                                                  unless it is empty after the last.
if(MODE STREQUAL "prepare")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
elseif(MODE STREQUAL "check")
  file(GLOB left RELATIVE "${FOLDER}" "${FOLDER}/*" "${FOLDER}/.*")
  if(left)
    string(REPLACE ";" ", " left "${left}")
    message(FATAL_ERROR "The tests left these in their temporary folder ${FOLDER}: ${left}")
  endif()
else()
  message(FATAL_ERROR "MODE is prepare or check")
endif()
