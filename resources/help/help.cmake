# The console's help file, QAVZOLTRPT.chm (an HTML page opened with the system's viewer), copied
# beside the executable in bin/. Include this file from any directory that needs the file there;
# the copy target "qv_help" is made once.
if(NOT TARGET qv_help)
  set(QV_HELP_SOURCE ${CMAKE_CURRENT_LIST_DIR}/QAVZOLTRPT.chm)
  set(QV_HELP_TARGET ${CMAKE_BINARY_DIR}/bin/QAVZOLTRPT.chm)
  # The same page as .html, which desktop viewers open by its name.
  set(QV_HELP_HTML ${CMAKE_BINARY_DIR}/bin/QAVZOLTRPT.html)
  add_custom_command(OUTPUT ${QV_HELP_TARGET} ${QV_HELP_HTML}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QV_HELP_SOURCE} ${QV_HELP_TARGET}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QV_HELP_SOURCE} ${QV_HELP_HTML}
      DEPENDS ${QV_HELP_SOURCE}
      COMMENT "Copying the help file to bin/")
  add_custom_target(qv_help ALL DEPENDS ${QV_HELP_TARGET} ${QV_HELP_HTML})
endif()
