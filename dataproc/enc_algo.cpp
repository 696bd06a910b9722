/*
 * Binds each encryption module to its block cipher. The constructors pass a CreateCipher function
 * to TEncAlgo_Base, which calls it to make its cipher; CipherClass is static and so needs no
 * finished object.
 */
#include "dataproc/enc_algo.h"

#include "dataproc/enc_blowfish.h"
#include "dataproc/enc_gost.h"
#include "dataproc/enc_twofish.h"

namespace dataproc {

TEncAlgo_Blowfish::TEncAlgo_Blowfish(void* owner) : TEncAlgo_Base(owner, CipherClass()) {}
TEncryptClass TEncAlgo_Blowfish::CipherClass() { return CreateCipher<TEnc_Blowfish>; }

TEncAlgo_Twofish::TEncAlgo_Twofish(void* owner) : TEncAlgo_Base(owner, CipherClass()) {}
TEncryptClass TEncAlgo_Twofish::CipherClass() { return CreateCipher<TEnc_Twofish>; }

TEncAlgo_Gost::TEncAlgo_Gost(void* owner) : TEncAlgo_Base(owner, CipherClass()) {}
TEncryptClass TEncAlgo_Gost::CipherClass() { return CreateCipher<TEnc_Gost>; }

}  // namespace dataproc
