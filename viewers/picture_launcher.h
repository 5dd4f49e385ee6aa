// The VGA pictures, shown by the outside picture programs shipped with the issue.
#pragma once

void ShowVGA();
void ShowAPic();
