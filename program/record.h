// Finding a record in the content data file.
#pragma once

// Moves the content data file (state.dfp) to the record of the current Item number
// (state.article): one byte past its catalogue offset. False when no file is open,
// the number has no entry in the catalogue, or the seek fails.
bool seek_record();
