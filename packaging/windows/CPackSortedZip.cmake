# Run by cpack once it has made the packages. CPack's zip holds the staged
# files in the order the file system lists them, which differs from folder to
# folder; it is made again here of the same files in the order of their names.
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  # The zip unpacks into one folder, the staging folder's own name.
  get_filename_component(top "${CPACK_TEMPORARY_DIRECTORY}" NAME)
  get_filename_component(parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
  file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE "${parent}" "${CPACK_TEMPORARY_DIRECTORY}/*")
  list(SORT members)
  file(REMOVE "${package}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${package}" --format=zip -- ${members}
    WORKING_DIRECTORY "${parent}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
