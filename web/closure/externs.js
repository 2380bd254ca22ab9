// Names the loader's code uses that Closure must take as given. Qt's wasm
// library calls Asyncify, which only an asyncified build defines; this one
// never reaches those calls.
var Asyncify;
