#pragma once
// Entry functions of the layout commands.

// QV_LAYOUT: the layout dialog in placement mode; its confirmation places labels.
void QV_LAYOUT();
// QV_NUMEDIT: selected labels rewritten from the layout dialog in edit mode.
void QV_NUMEDIT();
// QV_AUTONUM: the layout dialog in placement mode; its confirmation numbers
// every slab inside a window.
void QV_AUTONUM();
