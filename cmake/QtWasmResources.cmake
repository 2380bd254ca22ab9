# Qt for wasm links every resource file of its modules into each program,
# whether it shows them or not. Four of them the form and its error box never
# show: the item views' and dialogs' icons of the common style (qstyle), the
# macOS style's (qstyle1), the PDF writer's (qpdf) and the RHI's shaders
# (gui_shaders), a third of a megabyte of every first visit. The error box's
# stop sign is not among them: the common style draws it from an XPM. Qt 6.5
# and later name each object by the resource's initializer in it.
set(solve3_unused_qt_resources qrc_qstyle.cpp.o qrc_qstyle1.cpp.o qrc_qpdf.cpp.o qrc_gui_shaders.cpp.o)
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
  list(TRANSFORM solve3_unused_qt_resources REPLACE "\\.cpp\\.o$" "_init.cpp.o")
endif()

# solve3_leave_out_unused_qt_resources(TARGET): TARGET, linked against this
# directory's Qt, without those resource objects; Qt still registers them by
# name at start, which the stubs in wasm/UnusedQtResources.cpp answer.
function(solve3_leave_out_unused_qt_resources target)
  foreach(module Gui Widgets)
    foreach(n RANGE 1 9)
      set(resources Qt6::${module}_resources_${n})
      if(NOT TARGET ${resources})
        continue()
      endif()
      get_target_property(objects ${resources} IMPORTED_OBJECTS_RELEASE)
      get_filename_component(object "${objects}" NAME)
      if(object IN_LIST solve3_unused_qt_resources)
        set_target_properties(${resources} PROPERTIES IMPORTED_OBJECTS_RELEASE "")
      endif()
    endforeach()
  endforeach()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/wasm/UnusedQtResources.cpp)
endfunction()
