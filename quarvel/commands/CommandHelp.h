#pragma once
// What each command of the Quarvel group does and asks, for the host's HELP.

// Gives the registered commands of the group their HELP texts; a command
// without a row here is listed by the host without them.
void DescribeQuarvelCommands();
