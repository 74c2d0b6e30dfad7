# The libraries in unity units (-DCMAKE_UNITY_BUILD=ON, as .ci/run's sanitizer build has them):
# these sources keep helpers or constants under the same names as a neighbour's, each in an
# anonymous namespace of its own, so they compile alone. The list covers the libraries that the
# sanitizer build builds (velk_app is not one of them). The header check compiles every header on
# its own, and the normal build every library source, so units hide no missing include.

if(NOT CMAKE_UNITY_BUILD)
  return()
endif()

# velk_unity_alone(TARGET sources...): sources of TARGET (relative to the checkout's top) that
# stay out of its unity units.
function(velk_unity_alone target)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

velk_unity_alone(velk_store src/store/DSCopyKeeper.cpp)
velk_unity_alone(velk_srcdest src/srcdest/LevelListView.cpp src/srcdest/DeviceListModel.cpp
  src/srcdest/DeviceReplicateModel.cpp src/srcdest/SrcDestReplicate.cpp src/srcdest/GroupNamesDlg.cpp
  src/srcdest/GroupNamesModel.cpp)
velk_unity_alone(velk_panel_files src/panels/mkp_keypad/MkpKeypadPanel.cpp src/panels/mkp_keypad/MkpKeypadTable.cpp
  src/panels/mkp_keypad/MkpUmdFileWriter.cpp src/panels/mkp_small/MkpSmallFileWriter.cpp
  src/panels/mkp_small/MkpXYFace.cpp src/panels/mkp_template/MkpTemplateTable.cpp)
velk_unity_alone(velk_panels_rlp_vdp src/panels/rlp_vdp/CVdpEditor.cpp src/panels/rlp_vdp/VdpFace.cpp)
velk_unity_alone(velk_panels_mkp_template src/panels/mkp_template/MkpTemplateFace.cpp
  src/panels/mkp_template/MkpLevelKeyEditor.cpp)
velk_unity_alone(velk_panels_mkp_keypad src/panels/mkp_keypad/MkpUmdEditor.cpp)
velk_unity_alone(velk_test_support tests/support/NetworkNamespace.cpp)
