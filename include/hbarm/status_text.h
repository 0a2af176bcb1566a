/* The message for a user that belongs to a status. */
#pragma once

#include <hbarm/types.h>

/* Holds every text with its terminator. */
#define RM_STATUS_TEXT_SIZE 255u

/* Fills `size` bytes of `text`; a text that fills them has no terminator. A status without a text, one of those that
 * status.h marks "no text" such as 65 (RM_STATUS_ERROR_NOT_PRIVILEGED) and 70, gives RM_STATUS_ERROR_ARG and an empty
 * text. A size of 0 writes nothing and gives the same status. A text is shown as it is: those of 5, 91, 92, 147 and 169
 * hold a newline, 92's at its end, and those of 107 and 375 end in a blank.
 * Null: text must not be null unless size is 0. Short: 0, cut to fit, without a terminator. */
RM_API RM_STATUS RM_StatusString(RM_STATUS status, char* text, uint32_t size);
RM_API RM_STATUS CRM_StatusString(RM_STATUS status, char* text, uint32_t size);
