// The device pixel ratio as the game's window reads it: the page's (web/shell.html
// hgPixelRatio), which holds the canvas to the game's own 1080 x 1920. A phone's browser gives
// three or four device pixels to each page pixel, more than the game draws: drawing them all
// costs several times as much for a picture no sharper, so the canvas keeps the game's
// resolution and the browser scales it to the page.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    if (typeof window !== "undefined" && window.hgPixelRatio) return window.hgPixelRatio();
    return (typeof devicePixelRatio === "number" && devicePixelRatio) || 1.0;
  },
});
