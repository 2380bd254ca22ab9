#pragma once

// How the program was asked to show its window when started.
enum class TShowState { Normal, Maximized, MinimizedNoActivate };

// Only Windows passes a show state to a starting program; elsewhere Normal.
TShowState StartupShowState();
