#!/usr/bin/env bash
# Makes a throwaway code-signing setup with openssl in DIR, for the signing tests:
#   ca.pem, ca.key          a root certificate authority "Driftmere Test Root"
#   signer.pfx              a code-signing certificate "Driftmere Test Signer" it issued, with its
#                           key and the chain, in PKCS#12 under the password in password.txt
#   password.txt            that password
#   tsa.pem, tsa.key        a time-stamping certificate the same authority issued
#   tsa.cnf                 an openssl configuration for answering RFC 3161 requests with it
#   other.pem               a second, unrelated root that signed nothing
# Usage: throwaway_cert.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
quiet() { "$@" >/dev/null 2>&1 || { echo "throwaway_cert.sh: failed: $*" >&2; "$@"; exit 1; }; }

quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
    -subj "/CN=Driftmere Test Root" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 30 \
    -subj "/CN=Unrelated Test Root" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"

issue() { # name subject extensions
    quiet openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "$2"
    printf '%s\n' "$3" >"$1.ext"
    quiet openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 \
        -extfile "$1.ext" -out "$1.pem"
}
issue signer "/CN=Driftmere Test Signer/O=The Driftmere developers" \
    "basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning"
issue tsa "/CN=Driftmere Test Time Stamps" \
    "basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=critical,timeStamping"

# A password with a space and a quote, as real ones may have.
printf '%s\n' "snow fall's 2026" >password.txt
quiet openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -name "Driftmere" \
    -passout file:password.txt -out signer.pfx

cat >tsa.cnf <<EOF
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
dir = $PWD
serial = \$dir/tsa.serial
crypto_device = builtin
signer_cert = \$dir/tsa.pem
certs = \$dir/ca.pem
signer_key = \$dir/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
EOF
echo 01 >tsa.serial
