// The page's service worker: it keeps every file of the page so the game starts offline and
// from the home screen. Each build has its own cache, named by the build's version, which
// web/package_page.py writes in below with the list of files; a new build's worker fills its
// cache in full before it takes over, then deletes the caches of older builds.
"use strict";
var BUILD = /* BUILD */ null;
var CACHE = "huegates-" + BUILD.version;
var PREFIX = "huegates-";

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Through the browser's HTTP cache: the files the page has just fetched revalidate there
    // instead of coming a second time.
    return cache.addAll(BUILD.cache);
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (kept) {
      if (kept) return kept;
      // The page itself, under whatever address it was opened (the folder, index.html?...).
      if (request.mode === "navigate") {
        return cache.match("index.html").then(function (page) { return page || fetch(request); });
      }
      return fetch(request);
    });
  }));
});
