// The reader's whole life: start-up, the main menu loop and shutdown. Returns the exit
// status, always 0.
#pragma once

int nocturnix_main();
