#!/usr/bin/env python3
"""Checks the package-manager manifests that scripts/package-windows wrote against what their
formats' documentation asks, and against the files built. Prints "ok: ..." or "FAILED: ..." for
each check; the exit status is 1 when any failed.

What it relies on of the formats:
- winget, manifest schema 1.6.0 (the JSON schemas manifest.version/.installer/.defaultLocale/
  .locale.1.6.0.json of winget-cli, and winget-pkgs' multi-file layout): the files
  manifests/<first letter>/<Publisher>/<Package>/<version>/<Id>.yaml, <Id>.installer.yaml,
  <Id>.locale.<DefaultLocale>.yaml, and <Id>.locale.<locale>.yaml for other locales; each has
  PackageIdentifier (2 to 8 dot-separated parts, each at most 32 characters without spaces or
  \\/:*?"<>|), PackageVersion, ManifestType (version, installer, defaultLocale, locale) and
  ManifestVersion (three numbers); the version manifest DefaultLocale; the installer manifest
  Installers (at least one, each with Architecture, InstallerUrl (http/https) and
  InstallerSha256 (64 hex digits)) and an InstallerType (on the manifest or on each installer);
  the defaultLocale manifest PackageLocale, Publisher, PackageName, License and
  ShortDescription; a locale manifest PackageLocale. Scope is user or machine; nullsoft is an
  InstallerType; InstallerSwitches holds Silent and SilentWithProgress.
- Scoop (its App Manifests documentation and schema.json): a JSON object whose keys are among the
  schema's properties; "version" is required and made of word characters, ".", "-" and "+";
  "description", "homepage" and "license" are expected of every manifest; "url" with "hash"
  (SHA-256 as 64 hex digits); "extract_dir" names the folder of the archive to take; "bin" a
  program in it; "shortcuts" a list of [program, name] pairs; "uninstaller" has "script" or
  "file".

Usage: check_manifests.py OUT ZIP SETUP URL VERSION
"""
import hashlib
import json
import os
import re
import sys
import zipfile

import yaml

out, zip_path, setup_path, url, version = sys.argv[1:6]
failures = 0


def check(what, condition):
    global failures
    print(("ok: " if condition else "FAILED: ") + what)
    if not condition:
        failures += 1


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


IDENTIFIER = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
MANIFEST_VERSION = re.compile(r"^\d{1,5}\.\d{1,5}\.\d{1,5}$")
HASH = re.compile(r"^[A-Fa-f0-9]{64}$")
REQUIRED = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                  "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
                      "PackageName", "License", "ShortDescription", "ManifestType",
                      "ManifestVersion"],
    "locale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "ManifestType",
               "ManifestVersion"],
}

# ---- winget ----------------------------------------------------------------------------------
winget = os.path.join(out, "winget", "manifests")
folders = [root for root, _, files in os.walk(winget) if files]
check("one winget manifest folder is written", len(folders) == 1)
folder = folders[0] if folders else winget
files = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
manifests = {}
for name in files:
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        text = f.read()
    try:
        manifests[name] = yaml.safe_load(text)
    except yaml.YAMLError as error:
        manifests[name] = None
        print(f"  {name}: {error}")
    check(f"winget {name} is a YAML mapping", isinstance(manifests[name], dict))
    check(f"winget {name} names its schema",
          re.search(r"^# yaml-language-server: \$schema=https://aka\.ms/winget-manifest\.\w+\."
                    r"\d+\.\d+\.\d+\.schema\.json$", text, re.MULTILINE) is not None)
by_type = {m.get("ManifestType"): (n, m) for n, m in manifests.items() if isinstance(m, dict)}
for kind in ("version", "installer", "defaultLocale"):
    check(f"the winget set has its {kind} manifest", kind in by_type)
for kind, (name, manifest) in by_type.items():
    missing = [k for k in REQUIRED.get(kind, ["?"]) if manifest.get(k) in (None, "", [])]
    check(f"winget {name} ({kind}) has every required field", not missing)
    if missing:
        print(f"  missing: {missing}")
    check(f"winget {name}: PackageIdentifier has the form Publisher.Package",
          IDENTIFIER.match(str(manifest.get("PackageIdentifier", ""))) is not None)
    check(f"winget {name}: PackageVersion is {version} (a string)",
          manifest.get("PackageVersion") == version)
    check(f"winget {name}: ManifestVersion has three numbers",
          MANIFEST_VERSION.match(str(manifest.get("ManifestVersion", ""))) is not None)
identifier = by_type.get("version", ("", {}))[1].get("PackageIdentifier", "")
default_locale = by_type.get("version", ("", {}))[1].get("DefaultLocale", "")
check("the manifests share one identifier and ManifestVersion",
      len({m.get("PackageIdentifier") for m in manifests.values() if m}) == 1 and
      len({m.get("ManifestVersion") for m in manifests.values() if m}) == 1)
parts = identifier.split(".")
check("the folder is manifests/<letter>/<Publisher>/<Package>/<version>",
      os.path.relpath(folder, winget).split(os.sep) == [parts[0][:1].lower()] + parts + [version])
expected = {f"{identifier}.yaml": "version", f"{identifier}.installer.yaml": "installer",
            f"{identifier}.locale.{default_locale}.yaml": "defaultLocale"}
for name, manifest in manifests.items():
    if manifest and manifest.get("ManifestType") == "locale":
        expected[f"{identifier}.locale.{manifest.get('PackageLocale')}.yaml"] = "locale"
check("each winget file is named after its identifier, type and locale",
      all(manifests.get(n) and manifests[n].get("ManifestType") == t
          for n, t in expected.items()) and sorted(expected) == files)
locale_manifest = by_type.get("defaultLocale", ("", {}))[1]
check("the defaultLocale manifest is for DefaultLocale",
      locale_manifest.get("PackageLocale") == default_locale)

installer = by_type.get("installer", ("", {}))[1]
entries = installer.get("Installers") or [{}]
check("the installer manifest has one installer", len(entries) == 1)
entry = entries[0]
for key in ("Architecture", "InstallerUrl", "InstallerSha256"):
    check(f"its installer has {key}", bool(entry.get(key)))
check("its InstallerType is nullsoft",
      (entry.get("InstallerType") or installer.get("InstallerType")) == "nullsoft")
check("its Scope is machine", (entry.get("Scope") or installer.get("Scope")) == "machine")
check("it is for x64", entry.get("Architecture") == "x64")
switches = entry.get("InstallerSwitches") or installer.get("InstallerSwitches") or {}
check("its silent switches are NSIS's /S",
      switches.get("Silent") == "/S" and switches.get("SilentWithProgress") == "/S")
check("its InstallerSha256 is the hash of the installer built",
      HASH.match(str(entry.get("InstallerSha256", ""))) is not None and
      str(entry.get("InstallerSha256")).lower() == sha256(setup_path))
check(f"its InstallerUrl is the installer's name under {url}",
      entry.get("InstallerUrl") == f"{url.rstrip('/')}/{os.path.basename(setup_path)}")
check("its ProductCode is the installer's uninstall key",
      installer.get("ProductCode") == "Driftmere")

# ---- Scoop -----------------------------------------------------------------------------------
SCOOP_KEYS = {"##", "_comment", "architecture", "autoupdate", "bin", "checkver", "cookie",
              "depends", "description", "env_add_path", "env_set", "extract_dir", "extract_to",
              "hash", "homepage", "innosetup", "installer", "license", "notes", "persist",
              "post_install", "pre_install", "psmodule", "shortcuts", "suggest", "uninstaller",
              "url", "version"}
path = os.path.join(out, "scoop", "driftmere.json")
try:
    with open(path, encoding="utf-8") as f:
        scoop = json.load(f)
except (OSError, ValueError) as error:
    print(f"  {path}: {error}")
    scoop = {}
check("the Scoop manifest is a JSON object", isinstance(scoop, dict) and bool(scoop))
unknown = sorted(set(scoop) - SCOOP_KEYS)
check("every Scoop key is one of the schema's", not unknown)
if unknown:
    print(f"  unknown: {unknown}")
check(f"Scoop version is {version}", scoop.get("version") == version and
      re.match(r"^[\w\-.+]+$", version) is not None)
for key in ("description", "homepage", "license"):
    check(f"Scoop has {key}", bool(scoop.get(key)))
check(f"Scoop url is the zip's name under {url}",
      scoop.get("url") == f"{url.rstrip('/')}/{os.path.basename(zip_path)}")
check("Scoop hash is the SHA-256 of the zip built",
      HASH.match(str(scoop.get("hash", ""))) is not None and
      str(scoop.get("hash")).lower() == sha256(zip_path))
with zipfile.ZipFile(zip_path) as archive:
    names = archive.namelist()
extract = scoop.get("extract_dir", "")
check("Scoop extract_dir is the zip's one top folder",
      bool(extract) and all(n.split("/", 1)[0] == extract for n in names))
check("Scoop bin is the program in that folder", f"{extract}/{scoop.get('bin')}" in names)
shortcuts = scoop.get("shortcuts") or []
check("Scoop shortcuts start the program as Driftmere",
      shortcuts == [[scoop.get("bin"), "Driftmere"]])
scripts = " ".join(scoop.get("pre_install", []) + (scoop.get("uninstaller") or {}).get("script", []))
check("Scoop keeps config.ini, snowtemp.bmp and the snapshots across versions",
      all(f"'{name}'" in scripts for name in ("config.ini", "snowtemp.bmp", "Snow*.bmp")) and
      "persistdir $app $global" in " ".join(scoop.get("pre_install", [])) and
      "persistdir $app $global" in " ".join((scoop.get("uninstaller") or {}).get("script", [])))

sys.exit(1 if failures else 0)
