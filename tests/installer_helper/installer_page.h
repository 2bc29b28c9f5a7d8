#pragma once
// Resource IDs of installer_page.rc: a dialog like the installer's page 2,
// with control 3 (the one the library may disable) and a neighbour.
#define IDD_INSTALLER_PAGE 100
#define IDC_PAGE_CONTROL 3
#define IDC_NEIGHBOUR_CONTROL 4
