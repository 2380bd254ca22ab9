// Names the loader's code uses that Closure must take as given. Qt's wasm
// library calls Asyncify, which only an asyncified build defines; this one
// never reaches those calls.
var Asyncify;

// What the page calls on the module's file system to put the fonts in, by
// these names: Closure must not rename them.
var solve3PageFileSystem = {};
solve3PageFileSystem.mkdir = function (path) {};
solve3PageFileSystem.writeFile = function (path, data) {};
