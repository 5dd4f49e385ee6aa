// Start-up filling of the Action table (and blanking of the Article buffer).
#pragma once

void InitVars();
