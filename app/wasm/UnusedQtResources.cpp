// What Qt calls to register the resource files the program leaves out of its
// link (cmake/QtWasmResources.cmake): nothing to register.
int qInitResources_qstyle() { return 1; }
int qCleanupResources_qstyle() { return 1; }
