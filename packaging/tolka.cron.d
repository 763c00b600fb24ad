# The nightly job of tolka: it does nothing until NIGHTLY=yes and the
# settings are filled in, in /etc/default/tolka.
SHELL=/bin/sh
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
30 3 * * * root command -v tolka-nightly >/dev/null && tolka-nightly --cron
