// Phones narrower than the form: the page is laid out as wide as the form
// and its margins, and the browser scales it down to the screen's width.
//
// This runs from the head, before the page's first layout: Chromium keeps
// the scale it first laid the page out at, so a viewport changed later (from
// the end of the body, say) now and then leaves the form cut off at scale 1.
// Asked again whenever the page is resized: a phone turned sideways may
// have room for the form as it is.
'use strict';
(function () {
  const pageWidth = 442 + 2 * 9;
  const viewport = document.querySelector('meta[name=viewport]');
  const deviceWidth = viewport.content;
  // Once the program has ended, the page holds only a line and a button,
  // laid out for the phone's own width.
  function fitToScreen() {
    const ended = document.documentElement.classList.contains('ended');
    const wanted = screen.width < pageWidth && !ended ? 'width=' + pageWidth : deviceWidth;
    if (viewport.content !== wanted) viewport.content = wanted;
  }
  fitToScreen();
  window.addEventListener('resize', fitToScreen);
  window.solve3FitToScreen = fitToScreen;
  // A change of the device pixel ratio is Qt's to follow: its screen hears of
  // the page's resize, the visual viewport's and the change of the media
  // query for the ratio it has (see the Qt patch
  // picture-follows-device-pixel-ratio.patch), as a browser tells them.
})();
