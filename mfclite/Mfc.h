// The MFC-compatible layer the tools are written on: include this one header.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include "mfclite/CString.h"
#include "mfclite/Controls.h"
#include "mfclite/DataExchange.h"
#include "mfclite/Dc.h"
#include "mfclite/Dialog.h"
#include "mfclite/File.h"
#include "mfclite/FileDialog.h"
#include "mfclite/FileFind.h"
#include "mfclite/MessageBox.h"
#include "mfclite/MessageMap.h"
#include "mfclite/Object.h"
#include "mfclite/PropertyPage.h"
#include "mfclite/PropertySheet.h"
#include "mfclite/Rect.h"
#include "mfclite/StdioFile.h"
#include "mfclite/TestSeam.h"
#include "mfclite/WinApp.h"
#include "mfclite/Wnd.h"
