/*
 * Names the update phase that a progress letter stands for; any unknown letter gets an empty
 * string.
 */
#include "updater/status_files.h"

const char* UPDTProgressPhaseName(char letter) {
  switch (letter) {
    case 'A':
      return "start and pre-check";
    case 'P':
      return "flash plan, backup and write";
    case 'C':
      return "staging and configuration";
    case 'R':
      return "completed";
    default:
      return "";
  }
}
