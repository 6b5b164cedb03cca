#pragma once
// The window functions of the Windows interface, on the toolkit's windows.
// A handle that names no live window makes them fail (last error 1400);
// setting the text of a drop-down list combo box fails with 1422. Hiding a
// window that holds the focus moves the focus to its parent.
#include "mfc/AfxTypes.h"

BOOL IsWindow(HWND hWnd);
BOOL SetWindowText(HWND hWnd, LPCTSTR text);
int GetWindowText(HWND hWnd, LPTSTR buffer, int maxCount);
int GetWindowTextLength(HWND hWnd);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int cmdShow);
BOOL IsWindowVisible(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hWnd);
LONG GetWindowLong(HWND hWnd, int index);
BOOL GetWindowRect(HWND hWnd, LPRECT rect);
BOOL GetClientRect(HWND hWnd, LPRECT rect);
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
BOOL ScreenToClient(HWND hWnd, LPPOINT point);
BOOL ClientToScreen(HWND hWnd, LPPOINT point);
BOOL DestroyWindow(HWND hWnd);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL InvalidateRect(HWND hWnd, LPCRECT rect, BOOL erase);
