// Test-side minisign signing (Ed25519, pre-hashed with BLAKE2b-512), in the forms the update feed uses.
import crypto from 'node:crypto';

export function makeKey() {
  const { publicKey, privateKey } = crypto.generateKeyPairSync('ed25519');
  const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  const keyId = crypto.randomBytes(8);
  const keyLine = Buffer.concat([Buffer.from('Ed'), keyId, raw]).toString('base64');
  const file = `untrusted comment: minisign public key ${keyId.toString('hex').toUpperCase()}\n${keyLine}\n`;
  return { privateKey, keyId, pubkey: Buffer.from(file).toString('base64') };
}

// Base64 of the .minisig file for `data`.
export function sign(key, data, trustedComment = `timestamp:${Math.floor(Date.now() / 1000)}\tfile:dezavu`) {
  const digest = crypto.createHash('blake2b512').update(data).digest();
  const signature = crypto.sign(null, digest, key.privateKey);
  const sigLine = Buffer.concat([Buffer.from('ED'), key.keyId, signature]).toString('base64');
  const global = crypto.sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), key.privateKey);
  const file = `untrusted comment: signature from minisign secret key\n${sigLine}\ntrusted comment: ${trustedComment}\n${global.toString('base64')}\n`;
  return Buffer.from(file).toString('base64');
}
