# Prints every Debian entry of a deb822 apt sources file again as a source (deb-src) entry, with
# the same URIs, suites, components and key.
BEGIN { RS = ""; ORS = "\n\n" }
{
  n = split($0, line, "\n"); types = ""; debian = 0; entry = ""
  for (i = 1; i <= n; i++) {
    if (line[i] ~ /^#/) continue
    if (line[i] ~ /^Types:/) { types = line[i]; line[i] = "Types: deb-src" }
    if (line[i] ~ /^URIs:.*debian/) debian = 1
    entry = entry line[i] "\n"
  }
  if (debian && (types " ") ~ /[: ]deb /) { sub(/\n$/, "", entry); print entry }
}
