#pragma once
// Numbers of the program's non-text resources shared by the resource script
// and the code. The bitmaps are named resources ("IDB_LED_ON", "IDB_LED_OFF",
// "IDB_KEY"): the forms load them by those names.
#define IDI_APPLICATION_ICON 1
