// Commands of the main window that other areas carry out: feature placement and editing,
// export, generation, the fixture editor, project files and the unit conversion of the feature
// cards. Until an area arrives its command leaves the window and the scene as they are.
#include "ui/MainFrame.h"
#include "viewport/GLCanvas.h"
