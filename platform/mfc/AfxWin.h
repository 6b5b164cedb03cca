#pragma once
// Application-wide functions of the toolkit.
#include "mfc/AfxTypes.h"

// The framework's message box: text (GBK) with the application's name as
// caption, on the transcript, answered by `~click N`.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);

// Caption of the framework's message boxes ("qvhost" unless set).
LPCTSTR AfxGetAppName();
void AfxSetAppName(LPCTSTR gbkName);
