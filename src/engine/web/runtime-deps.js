// What SDL's browser audio calls in emscripten's runtime without declaring it (emscripten's own
// SDL port would add these): the page pulls them in by calling page_runtime_deps() once.
mergeInto(LibraryManager.library, {
  page_runtime_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  page_runtime_deps: function () {},
});
