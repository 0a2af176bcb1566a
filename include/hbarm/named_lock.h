/* Named locks, which keep the management processes of one host off a shared file. They answer 1 or 0, not a status. */
#pragma once

#include <hbarm/types.h>

/* Opens the lock's file, creating it when needed. 1 with a descriptor that the caller closes; 0 on failure, and for
 * anything at the name that is not an empty file of the caller's own user with one name: a link, a FIFO, a file with
 * text, another user's file.
 * Null: name and descriptor must not be null. */
RM_API uint32_t RM_createSemaphore(uint32_t unused, const char* name, int* descriptor);

/* Waits for the lock, an flock of the whole file, for as long as a process of root's or of the caller's own user holds
 * it, another descriptor of this process included: other management tools and older releases take it too, whatever
 * mode they made it with. A holder of another user, who opened the lock while it let them in, is not waited for: the
 * lock is replaced by a new one under its name, and so is one that lets in more than its own user once it is taken.
 * A lock whose file a clean-up removed meanwhile is taken anew, under its name and on the same descriptor, so that the
 * holder of the new one is waited for too; the descriptor stays closed on exec, or not, as it was. 0 when taking it
 * fails five times, a second apart. */
RM_API uint32_t RM_acquireSemaphore(int descriptor);

/* 0 when the unlock fails. */
RM_API uint32_t RM_releaseSemaphore(int descriptor);

/* Always 1. */
RM_API uint32_t RM_closeSemaphore(int descriptor);
