# Sources that the unity build (QUADRIM_UNITY) compiles on their own: each defines a file-local name
# (an anonymous-namespace constant or helper, a using-declaration) that another source of its target
# defines too, and one translation unit cannot hold both. A new clash shows as a "redefinition" or
# "ambiguous" error in a Unity/unity_N_cxx.cxx file of the sanitizer tree: add the file named there.
# engine/base/FloatChars.cpp stands alone for another reason: the browser's twin of it is linked
# beside the engine into web_float_tests, and a batch pulled in for another symbol would bring both.
set(quadrim_unity_alone
    apps/quadrim-tournamentd/NatsBus.cpp
    apps/quadrim-tournamentd/TournamentServer.cpp
    src/engine/actions/Repeat.cpp
    src/engine/actions/RepeatForever.cpp
    src/engine/actions/Sequence.cpp
    src/engine/actions/Spawn.cpp
    src/engine/base/FloatChars.cpp
    src/engine/base/Scheduler.cpp
    src/engine/runtime/WindowPlacement.cpp
    src/engine/sdl/SdlRectQuad.cpp
    src/engine/sdl/X11Window.cpp
    src/host/DesktopUrlOpener.cpp
    src/modes/ScrollItemStar.cpp
    src/modes/SurvivalTimer.cpp
    src/multiplayer/MultiplayerManager.cpp
    src/multiplayer/NetworkTournamentBackend.cpp
    src/multiplayer/Nextpeer.cpp
    src/promo/JsonData.cpp
    src/promo/NativeBannerController.cpp
    src/promo/NetworkDownloader.cpp
    src/services/LocalServiceStore.cpp
    src/style/DayLayoutLabels.cpp
    src/style/DayStyle.cpp
    src/style/NightStyle.cpp
    src/style/WinterStyle.cpp
    src/tournament/TournamentLobbyLayer.cpp
    tests/board/PlaygroundScenarioTest.cpp
    tests/board/PlaygroundTurnsTest.cpp
    tests/engine/ClippingNodeTest.cpp
    tests/engine/DriverScriptTest.cpp
    tests/engine/LogTest.cpp
    tests/engine/Utf8Test.cpp
    tests/engine/sdl/SdlRendererTest.cpp
    tests/engine/sdl/WindowSystemTest.cpp
    tests/host/OpenerFailureTest.cpp
    tests/modes/GameSurvivalLayerTest.cpp
    tests/modes/GameWithUndoLayerTest.cpp
    tests/promo/DownloadTest.cpp
    tests/promo/NativeBannerTest.cpp
    tests/promo/StatisticManagerTest.cpp
    tests/shell/MainScenePromoTest.cpp
    tests/shell/ScreenLayoutTest.cpp
    tests/style/AudioSettingsTest.cpp
    tests/tournament/TournamentScreenShotTest.cpp
    tests/tournamentd/ServerOptionsTest.cpp
    tests/widgets/RenderedStyleTest.cpp)

# Source file properties belong to the folder whose CMakeLists made the target: set them in every
# folder that makes targets of these sources.
set(unity_alone_paths "")
foreach(file IN LISTS quadrim_unity_alone)
  list(APPEND unity_alone_paths "${PROJECT_SOURCE_DIR}/${file}")
endforeach()
set(unity_folders "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/apps/quadrim-tournamentd")
if(QUADRIM_BUILD_TESTS)
  list(APPEND unity_folders "${PROJECT_SOURCE_DIR}/tests")
endif()
set_source_files_properties(${unity_alone_paths} DIRECTORY ${unity_folders} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
