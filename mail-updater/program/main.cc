/*
 * Entry point: hands the command line to MailUpdaterMain and returns its status.
 */
#include "mail_updater/mail_updater.h"

int main(int argc, char** argv) {
  return MailUpdaterMain(argc, argv);
}
