// The web host's way to the page: each function here is one call of
// web_host.cpp, passed on to the page's own script (site/main.js), which
// hands itself over as Module.page. Linked with --js-library.
mergeInto(LibraryManager.library, {
  flim_page_now: function () {
    return performance.now();
  },

  // Unwinds to the browser's event loop (ASYNCIFY) and comes back after a
  // timer of ms, after one message-channel tick when ms is 0, or at once
  // when an event of the page arrives.
  flim_page_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleep(ms, wakeUp);
    });
  },

  flim_page_next_event: function (nums, text, capacity) {
    var e = Module.page.nextEvent();
    if (!e) return 0;
    for (var i = 0; i < 4; i++) HEAPF64[(nums >> 3) + i] = e.nums[i] || 0;
    stringToUTF8(e.text || '', text, capacity);
    return e.kind;
  },

  flim_page_place: function (w, h) {
    Module.page.place(w, h);
  },

  flim_page_present: function (rgba, x, y, w, h) {
    Module.page.present(HEAPU8.buffer, rgba, x, y, w, h);
  },

  flim_page_graphics: function (shown) {
    Module.page.graphics(shown !== 0);
  },

  flim_page_console: function (utf8, clearFirst) {
    Module.page.console(UTF8ToString(utf8), clearFirst !== 0);
  },

  flim_page_tone: function (hz, ms) {
    Module.page.tone(hz, ms);
  },

  flim_page_title: function (utf8) {
    Module.page.title(UTF8ToString(utf8));
  },

  flim_page_fullscreen: function () {
    Module.page.toggleFullScreen();
  },

  flim_page_view: function (zoom, x, y, w, h) {
    Module.page.showView(zoom, x, y, w, h);
  },

  flim_page_screenshot: function (rgba, name) {
    Module.page.screenshot(HEAPU8.slice(rgba, rgba + 640 * 350 * 4), UTF8ToString(name));
  },
});
