#pragma once
// Entry functions of the commands that live in this folder.

// QV_CONFIG: the settings dialog.
void QvConfig();
