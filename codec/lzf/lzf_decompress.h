#pragma once

// Reader for the LZF block format (liblzf's lzf_decompress format): packed frames of kind 0.

// Returns the number of bytes written to out, or 0 with errno set to E2BIG (the output would
// exceed outLength) or EINVAL (damaged input). Reads at most inLength bytes and writes at most
// outLength bytes; bytes written before an error stay written.
unsigned LZFDecompress(const void* in, unsigned inLength, void* out, unsigned outLength);

// Copies count bytes, lowest address first; returns count.
unsigned MemCopy(void* destination, const void* source, unsigned count);
