// Switching the shell's message box, notification and event-sound functions
// off and on again in this process, while the program waits for the
// network's answer to a supplementary-service request: a function is switched
// off by writing the return instruction over its first code word and on by
// writing back the word that was there. A function the shell does not export
// keeps address 0 and is never touched; a write that fails leaves its entry
// as it was, so that the next pass tries again.
#pragma once

// Called once by the line's initialisation: finds the three functions.
void InitShellFunctionSwitching();
void SwitchShellFunctionsOff();
void SwitchShellFunctionsOn();
// At the line's shut-down: switches everything on and empties the table.
void EndShellFunctionSwitching();
