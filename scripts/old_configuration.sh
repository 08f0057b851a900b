# The configuration of an older build (build 2000) in a simulated appliance root, for the
# configuration flow at boot, and the mail package's log database of its older layout:
# sourced by scripts/demo, scripts/bench (the migration's timing), scripts/crash_check and
# the mail conversion's benchmark.

# Writes the configuration of an older build into the appliance root ROOT: a crontab
# with the obsolete lines, leftover files, the web server's CA certificate at its old
# place, an alternate-port site, package start scripts, SNMP running, the global
# recycle-bin switch, the older mail product's files, the SMB protocol ceiling; and the
# stand-in of the appliance's busybox.
write_old_configuration() {
  local root=$1
  mkdir -p "$root/etc" "$root/usr/vemo/etc" "$root/usr/vemo/etc.defaults" \
    "$root/usr/vemo/apache/conf" "$root/usr/vemo/etc/sites-available" \
    "$root/usr/vemo/etc/sites-enabled" "$root/usr/local/etc/rc.d" "$root/var/packages/AudioBox" \
    "$root/usr/vemo/postcentral/etc" "$root/bin"
  cat >"$root/etc/crontab" <<'EOF2'
MAILTO=""
PATH=/sbin:/bin:/usr/sbin:/usr/bin
#minute hour mday month wday who command
0 0 * * * root /usr/bin/vacuumdb -a -z
10 0 * * * root /bin/rm -f /var/log/*.html
0 3 * * 1 root /usr/vemo/bin/backup_run --task 1
EOF2
  printf 'runsnmpd="yes"\ncifs_recycle_bin_enabled="yes"\n' >>"$root/etc/vemoinfo.conf"
  echo "manual utility settings" >"$root/usr/vemo/etc/manutil.conf"
  printf '[PHP]\nmemory_limit = 64M\n' >"$root/usr/vemo/etc/php.ini"
  echo "-----BEGIN CERTIFICATE----- (the web server's CA) -----END CERTIFICATE-----" \
    >"$root/usr/vemo/apache/conf/server-ca.crt"
  printf 'Listen 8080\nRewriteEngine on\nRewriteRule ^/$ /photo/ [R]\n' \
    >"$root/usr/vemo/etc/sites-available/photo.alt_port.conf"
  printf 'RewriteEngine on\n' >"$root/usr/vemo/etc/sites-enabled/default.conf"
  printf '#!/bin/sh\n' >"$root/usr/local/etc/rc.d/AudioBox.sh"
  printf '#!/bin/sh\n' >"$root/usr/local/etc/rc.d/Download Box.sh"
  echo "syscontact admin@example.com" >"$root/usr/vemo/etc/snmpd.conf"
  printf '[music]\n\tpath="/volume1/music"\n[photo]\n\tpath="/volume1/photo"\n' \
    >"$root/usr/vemo/etc/share.conf"
  echo "postmaster: root" >"$root/usr/vemo/postcentral/etc/aliases"
  echo "myhostname = nas" >"$root/usr/vemo/postcentral/etc/main.cf"
  echo "smtp inet n - n - - smtpd" >"$root/usr/vemo/postcentral/etc/master.cf"
  printf '[global]\n\tmax protocol=smb2\n\tworkgroup=WORKGROUP\n' \
    >"$root/usr/vemo/etc.defaults/smb.conf"
  printf '[global]\n\tmax protocol=smb2\n\tworkgroup=HOME\n\tsecurity=user\n[music]\n\tpath=/volume1/music\n' \
    >"$root/usr/vemo/etc/smb.conf"
  mkdir -p "$root/usr/vemo/etc/private"
  : >"$root/usr/vemo/etc/private/smbpasswd"
  printf 'passwd: files\nshadow: files\ngroup: files\n' >"$root/etc/nsswitch.conf"
  printf '#!/bin/sh\nexec "$@"\n' >"$root/bin/busybox"
  chmod 755 "$root/bin/busybox"
}

# Adds the older build's schedules and clock settings to the appliance root ROOT: a
# backup job named by its shares with its crontab line, SMART test schedules in their
# private file with the cron line that ran them, a power-off crontab line, an NTP
# configuration with several servers and a pool file, the old time-synchronisation
# switch and a time zone; the scheduler's clock reads 2024-07-01 06:30.
write_old_schedules() {
  local root=$1
  mkdir -p "$root/usr/share/zoneinfo/Timezone" "$root/etc/sysconfig" "$root/var/run"
  printf '[daily]\n\tbkp_shares="photo,video"\n\tdest="usb1"\n' >"$root/etc/vemolocalbkp.conf"
  cat >>"$root/etc/crontab" <<'EOF2'
0 3 * * * root /usr/vemo/bin/vemolocalbkp -a "daily"
15 4 * * * root /usr/vemo/bin/smartctl -t short /dev/sda
0 23 * * 1,2,3,4,5 root /sbin/poweroff
0 5 * * * root /usr/sbin/ntpdate -s pool.ntp.org
EOF2
  printf '/dev/sda\tquick\t7f\t4:15\n/dev/sdbc\textended\t41\t23:05\n' \
    >"$root/usr/vemo/etc/smarttasks.info"
  cat >"$root/etc/ntp.conf" <<'EOF2'
driftfile /var/lib/ntp/drift
logfile /var/log/ntp.log
server 0.pool.ntp.org iburst
server 1.pool.ntp.org iburst
server 10.0.0.1
restrict default nomodify notrap
includefile /etc/ntp.conf.pool
EOF2
  echo "server 2.pool.ntp.org" >"$root/etc/ntp.conf.pool"
  printf 'timezone="Amsterdam"\nrun_ntpdate="yes"\n' >>"$root/etc/vemoinfo.conf"
  echo "TZif2 (the zone data of Amsterdam)" >"$root/usr/share/zoneinfo/Timezone/Amsterdam"
  echo "Amsterdam=CET-1CEST,M3.5.0,M10.5.0/3" >"$root/usr/share/zoneinfo/Timezone/tzlist"
  echo "now=2024-07-01 06:30" >>"$root/.sim.conf"
}

# The statements that make the mail package's log table of the older layout and its six
# indexes.
mail_log_schema() {
  cat <<'SQL'
CREATE TABLE mail_log_table (queue_id TEXT, date INTEGER, mail_from TEXT, mail_to TEXT,
                             size INTEGER, status INTEGER);
CREATE INDEX queue_index ON mail_log_table (queue_id);
CREATE INDEX date_index ON mail_log_table (date);
CREATE INDEX from_index ON mail_log_table (mail_from);
CREATE INDEX to_index ON mail_log_table (mail_to);
CREATE INDEX size_index ON mail_log_table (size);
CREATE INDEX status_index ON mail_log_table (status);
SQL
}

# Writes the mail package's log database of the older layout to FILE: the log table,
# its six indexes and three messages.
write_mail_log_database() {
  {
    mail_log_schema
    cat <<'SQL'
INSERT INTO mail_log_table VALUES ('4B7C21A0F3', 1765780000, 'ann@example.com', 'bob@example.com', 2048, 0);
INSERT INTO mail_log_table VALUES ('4B7C21A0F4', 1765780060, 'bob@example.com', 'ann@example.com', 10240, 0);
INSERT INTO mail_log_table VALUES ('4B7C21A0F5', 1765780120, 'list@example.org', 'ann@example.com', 512, 1);
SQL
  } | sqlite3 "$1"
}
