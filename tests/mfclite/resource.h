// Ids of the mfclite test resources.
#pragma once

// Dialog templates: IDD_EXCHANGE for the map tests, IDD_HOST for the sheet's host, IDD_PAGE_* for
// its pages.
#define IDD_EXCHANGE 200
#define IDD_PAGE_FIRST 201
#define IDD_PAGE_SECOND 202
#define IDD_HOST 203
#define IDD_TIP 204
#define IDD_PAGE_WIDE 205
#define IDD_PLAIN 206

// String id of the second tab's label.
#define IDS_SECOND_TAB 210

#define IDC_NAME 1001
#define IDC_NUMBER 1002
#define IDC_FLAG 1003
#define IDC_LIST 1004
#define IDC_PROGRESS 1005
#define IDC_CODE 1006
#define IDC_LABEL 1007
#define IDC_PAGE_TEXT 1010
#define IDC_FRAME 1011
